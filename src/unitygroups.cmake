# The unity groups of the libraries (cmake/DravoUnity.cmake), one folder each.
dravo_unity_group(dravo_entities entities/assertionhandler.cpp entities/athlete.cpp entities/changelog.cpp
  entities/configuration.cpp entities/displayboard.cpp entities/dualtimeritem.cpp entities/entitymetatypes.cpp
  entities/event.cpp)
dravo_unity_group(dravo_entities entities/globalconstants.cpp entities/group.cpp entities/groupbib.cpp
  entities/historicalevent.cpp entities/historicalpoint.cpp entities/log.cpp entities/nextto.cpp entities/point.cpp)
dravo_unity_group(dravo_entities entities/program.cpp entities/race.cpp entities/ranking.cpp
  entities/rundefinition.cpp entities/setting.cpp entities/software.cpp entities/stacktrace.cpp
  entities/startinglist.cpp)
dravo_unity_group(dravo_entities entities/startinglistrelay.cpp entities/synchronizatione.cpp
  entities/wenloexception.cpp)
dravo_unity_group(dravo_data database/applicationproperty.cpp database/bootstrapscript.cpp database/bulkwritecache.cpp
  database/connectionname.cpp database/connectionopenhook.cpp database/databasefiles.cpp database/databaselogging.cpp
  database/databasemaintenance.cpp)
dravo_unity_group(dravo_data database/databaseexport.cpp database/databasepool.cpp database/dbsession.cpp
  database/jsonsettingsdal.cpp database/keyvaluesettingsdal.cpp database/racefiledamage.cpp
  database/racefilefolder.cpp database/settingsfile.cpp)
dravo_unity_group(dravo_data database/dbvalidation.cpp database/racefileschema.cpp database/raceindexes.cpp
  database/settingsnamecodec.cpp database/sqlitefileheader.cpp database/xmlsettingsdal.cpp)
dravo_unity_group(dravo_data database/filecopy.cpp database/racefilecopy.cpp database/schemaupgrades.cpp)
dravo_unity_group(dravo_data database/poolwait.cpp database/racesfilesystemdal.cpp database/schemaversion.cpp)
dravo_unity_group(dravo_data database/raweventsdal.cpp database/readonlyfile.cpp)
dravo_unity_group(dravo_data orm/busywait.cpp orm/changestamp.cpp orm/columnscope.cpp orm/connection.cpp
  orm/datetimetext.cpp orm/engineerror.cpp orm/factory.cpp orm/finalclose.cpp)
dravo_unity_group(dravo_data orm/database.cpp orm/keylist.cpp orm/lazyfetch.cpp orm/ormlogging.cpp orm/query.cpp
  orm/readsnapshot.cpp orm/relationtree.cpp orm/rowreader.cpp)
dravo_unity_group(dravo_data orm/logwritebuffer.cpp orm/preparedstatement.cpp orm/sqlerror.cpp orm/sqlitehandle.cpp
  orm/statementlog.cpp orm/statementtext.cpp orm/storedvalue.cpp orm/tableinfo.cpp)
dravo_unity_group(dravo_data orm/session.cpp orm/sqlitelibrary.cpp orm/walcheckpoint.cpp)
dravo_unity_group(dravo_data dal/qxorm/athletecopymap.cpp dal/qxorm/autostartsequencesdal.cpp
  dal/qxorm/configurationsdal.cpp dal/qxorm/conversionguard.cpp dal/qxorm/entitycolumns.cpp dal/qxorm/groupbibsdal.cpp
  dal/qxorm/racesdal.cpp dal/qxorm/rankchain.cpp)
dravo_unity_group(dravo_data dal/qxorm/athletesdal.cpp dal/qxorm/programsdal.cpp dal/qxorm/rankingsdal.cpp
  dal/qxorm/ranklistorder.cpp dal/qxorm/rankpositions.cpp dal/qxorm/rowkey.cpp dal/qxorm/softwaresdal.cpp
  dal/qxorm/startinglistrelaysdal.cpp)
dravo_unity_group(dravo_data dal/qxorm/displayboardsdal.cpp dal/qxorm/rankingsdal_positions.cpp
  dal/qxorm/synchronizationesdal.cpp)
dravo_unity_group(dravo_data dal/qxorm/entityconversion.cpp dal/qxorm/eventsdal_aggregates.cpp
  dal/qxorm/eventsdal_search.cpp)
dravo_unity_group(dravo_data dal/qxorm/entityrelations.cpp dal/qxorm/eventsdal_running.cpp)
dravo_unity_group(dravo_data biz/athletesbiz.cpp biz/configurationsbiz.cpp biz/displayboardsbiz.cpp
  biz/dualtimeritemsbiz.cpp biz/eventsbiz.cpp biz/groupbibsbiz.cpp biz/groupsbiz.cpp biz/historicaleventsbiz.cpp)
dravo_unity_group(dravo_data biz/athleteslistmodel.cpp biz/dualtimeritemslistmodel.cpp biz/groupbibslistmodel.cpp
  biz/nexttosbiz.cpp biz/pointsbiz.cpp biz/quietfailures.cpp biz/racefields.cpp biz/racesbiz.cpp)
dravo_unity_group(dravo_data biz/configurationslistmodel.cpp biz/eventslistmodel.cpp biz/racesfilesystembiz.cpp
  biz/rankingsbiz.cpp biz/raweventsbiz.cpp biz/rundefinitionfields.cpp biz/rundefinitionsbiz.cpp biz/settingsbiz.cpp)
dravo_unity_group(dravo_data biz/displayboardslistmodel.cpp biz/pointslistmodel.cpp biz/racesfilesystemlistmodel.cpp
  biz/rundefinitionslistmodel.cpp biz/softwaresbiz.cpp biz/startinglistsbiz.cpp biz/synchronizationesbiz.cpp)
dravo_unity_group(dravo_data biz/groupslistmodel.cpp biz/rankingslistmodel.cpp biz/startinglistslistmodel.cpp)
dravo_unity_group(dravo_data biz/nexttoslistmodel.cpp biz/raceslistmodel.cpp)
dravo_unity_group(dravo_app app/aheadinvoker.cpp app/appfonts.cpp app/application.cpp app/applicationchannels.cpp
  app/applicationlanguage.cpp app/applicationlog.cpp app/applicationqml.cpp app/applicationsettings.cpp)
dravo_unity_group(dravo_app app/applicationrace.cpp app/applicationsynchronization.cpp app/applicationworkers.cpp
  app/applogging.cpp app/appmetatypes.cpp app/blockingcall.cpp app/cobs.cpp app/controlqueue.cpp)
dravo_unity_group(dravo_app app/boxquestion.cpp app/descriptorlimit.cpp app/documentsfolder.cpp
  app/eventloopworker.cpp app/guardedexec.cpp app/imageprovider.cpp app/inputbox.cpp app/inputcombobox.cpp)
dravo_unity_group(dravo_app app/jsontext.cpp app/logmessagehandler.cpp app/logtail.cpp app/loopworker.cpp
  app/messagequeue.cpp app/messageresult.cpp app/msgbox.cpp app/physicalchannelnames.cpp)
dravo_unity_group(dravo_app app/pinattempts.cpp app/pincode.cpp app/printftext.cpp app/processsignals.cpp
  app/programpause.cpp app/qmluri.cpp app/racefilename.cpp app/releasecheck.cpp)
dravo_unity_group(dravo_app app/riviziapplication.cpp app/startnotifier.cpp app/startup.cpp
  app/synchronizationjson.cpp app/taskgate.cpp app/timersoftware.cpp app/utils.cpp app/utilsenvelopes.cpp)
dravo_unity_group(dravo_app app/utilsdisplaynames.cpp app/utilseventchange.cpp app/utilsqueues.cpp
  app/utilsthreads.cpp app/versionstring.cpp app/workergate.cpp)
dravo_unity_group(dravo_race race/autostartsequencestore.cpp race/cyclichandler.cpp race/cyclichandlerrunningtime.cpp
  race/cyclictask.cpp race/datetime.cpp race/datetimeclockaccess.cpp race/maptext.cpp race/otherracefile.cpp)
dravo_unity_group(dravo_race race/datetimeparsing.cpp race/programmaker.cpp race/racelogging.cpp
  race/steppedtickclock.cpp race/tickclock.cpp race/timeformatter.cpp race/timer10ms.cpp race/timingprogram.cpp)
dravo_unity_group(dravo_race race/parametertext.cpp race/runningraceaccess.cpp race/runningracelifecycle.cpp)
dravo_unity_group(dravo_race race/runningrace.cpp race/runningracejson.cpp race/runningraceparameters.cpp)
dravo_unity_group(dravo_models models/athletenamecache.cpp models/athletesbluetooth.cpp models/athletesbybib.cpp
  models/athletesdocument.cpp models/athleteslistmodelex.cpp models/athleteslistsproxymodel.cpp
  models/availabledisplayboardslistmodel.cpp models/availabledisplayboardslistsproxymodel.cpp)
dravo_unity_group(dravo_models models/bibgroupmap.cpp models/configurationslistmodelex.cpp
  models/displayboardsdocument.cpp models/displayboardslistmodelex.cpp models/displayboardslistsproxymodel.cpp
  models/dualtimerproxymodel.cpp models/eventbasetime.cpp models/eventcopy.cpp)
dravo_unity_group(dravo_models models/dualtimeritemslistmodelex.cpp models/eventelimination.cpp models/eventfields.cpp
  models/eventhandling.cpp models/eventlookups.cpp models/eventmarks.cpp models/eventpenalties.cpp
  models/eventqueries.cpp)
dravo_unity_group(dravo_models models/eventannulment.cpp models/eventresultfollowup.cpp models/eventroad.cpp
  models/eventserialinput.cpp models/eventslistsproxymodel.cpp models/eventslots.cpp models/eventsqml.cpp
  models/filesystemproxymodel.cpp)
dravo_unity_group(dravo_models models/eventcorrection.cpp models/eventlistedits.cpp models/eventswimmingedits.cpp
  models/groupbibsdocument.cpp models/groupbibsproxymodel.cpp models/groupsbluetooth.cpp
  models/handlerankingthread.cpp models/netdocumentreader.cpp)
dravo_unity_group(dravo_models models/eventjson.cpp models/groupbibslistmodelex.cpp models/groupsproxymodel.cpp
  models/netsendtasks.cpp models/nexttoathleteindex.cpp models/pointslistmodelex.cpp models/raceslistmodelex.cpp
  models/raceslistsproxymodel.cpp)
dravo_unity_group(dravo_models models/eventmodify.cpp models/eventtimes.cpp models/groupsdocument.cpp
  models/nextstart.cpp models/nexttolistsproxymodel.cpp models/nexttoslistmodelex.cpp models/rankingthread.cpp
  models/requestloop.cpp)
dravo_unity_group(dravo_models models/eventnumberedits.cpp models/eventprotobuf.cpp models/rankingproxymodel.cpp
  models/rankingslistmodelex.cpp models/resultsswimming.cpp models/rundefinitionsextra.cpp
  models/simplestopwatchresultslistsproxymodel.cpp models/sortfilterproxymodel.cpp)
dravo_unity_group(dravo_models models/eventremote.cpp models/laptimes.cpp models/rankingstartlists.cpp
  models/resultslistsproxymodel.cpp models/rundefinitionsettings.cpp models/startinglistsbluetooth.cpp
  models/unwrittenmarks.cpp models/veknetlistmodel.cpp)
dravo_unity_group(dravo_models models/eventsearch.cpp models/groupediting.cpp models/grouplookups.cpp
  models/groupslistmodelex.cpp models/rundefinitionsdocument.cpp models/startinglistsproxymodel.cpp)
dravo_unity_group(dravo_models models/eventslistmodelex.cpp models/netimport.cpp models/startinglistsdocument.cpp)
dravo_unity_group(dravo_models models/eventstore.cpp models/showjumpingresults.cpp)
dravo_unity_group(dravo_models models/nexttocalculation.cpp models/resultslistmodel.cpp
  models/rundefinitionslistmodelex.cpp)
dravo_unity_group(dravo_models models/rankingpositions.cpp models/startinglistslistmodelex.cpp)
dravo_unity_group(dravo_intake intake/eventgenerator.cpp intake/eventsmodelintake.cpp intake/handleevents.cpp
  intake/handleeventsbranches.cpp intake/handleeventsdispatch.cpp intake/handleeventsinput.cpp
  intake/handleeventsrunningtime.cpp intake/intakelogging.cpp)
dravo_unity_group(dravo_intake intake/handleeventsdevicelink.cpp intake/journalbacklog.cpp intake/keycontrol.cpp
  intake/keyemitter.cpp intake/raweventsbox.cpp intake/raweventslistmodel.cpp intake/servicethread.cpp
  intake/timetobeatthread.cpp)
dravo_unity_group(dravo_intake intake/journaledinput.cpp intake/ostreltelegram.cpp
  intake/raweventslistmodeldecisions.cpp intake/takeninputs.cpp)
dravo_unity_group(dravo_boards boards/athletegraphiclayouts.cpp boards/boardeventsubscriber.cpp boards/boardfonts.cpp
  boards/boardtables.cpp boards/commandexecutor.cpp boards/runningtimerefresh.cpp boards/displayboardcommand.cpp
  boards/displayboardfields.cpp)
dravo_unity_group(dravo_boards boards/athletegraphicranklayouts.cpp boards/athletegraphicwinnerlayout.cpp
  boards/boardformat.cpp boards/boardtwolanetables.cpp boards/raceboarddatasource.cpp boards/raceboardnotices.cpp
  boards/rollingrankstate.cpp boards/runningdisplayboard.cpp)
dravo_unity_group(dravo_boards boards/athletegraphictimelayouts.cpp boards/runningdisplayboardcommands.cpp
  boards/runningdisplayboardlayouts.cpp boards/runningdisplayboardlists.cpp boards/runningdisplayboardpresets.cpp
  boards/runningdisplayboardproperties.cpp boards/runningdisplayboardselection.cpp boards/runningdisplayboardtick.cpp)
dravo_unity_group(dravo_boards boards/availabledisplayboards.cpp boards/boardline.cpp boards/boardtextwidths.cpp
  boards/characterboardlayouts.cpp boards/characterboardlayouts2.cpp boards/emulatordisplayboardthread.cpp
  boards/functiondisplayboard.cpp boards/graphicbandclears.cpp)
dravo_unity_group(dravo_boards boards/boardrows.cpp boards/characterboardlayouts3.cpp boards/deviceboardgraphics.cpp
  boards/othermakerlines.cpp boards/runningdisplayboardclear.cpp boards/runningdisplayboardreenable.cpp
  boards/showjumpingnamelayouts.cpp boards/storedboardvalue.cpp)
dravo_unity_group(dravo_boards boards/characterboardlayouts4.cpp boards/devicedisplayboard.cpp
  boards/othermakeralge.cpp boards/othermakerlaneranking.cpp boards/othermakerlayouts.cpp boards/othermakerosm6.cpp
  boards/othermakerspeed.cpp boards/twotrackclears.cpp)
dravo_unity_group(dravo_boards boards/gapfield.cpp boards/lastarrivedlayouts.cpp boards/neighbourlayouts.cpp
  boards/positionlayouts.cpp boards/rankingticks.cpp boards/rollinglayouts.cpp boards/timetobeatlayouts.cpp
  boards/twotrackprogram.cpp)
dravo_unity_group(dravo_boards boards/othermakertimes.cpp boards/runningtimepage.cpp boards/staticlayouts.cpp)
dravo_unity_group(dravo_boards boards/rankgapcells.cpp boards/runningtimepages.cpp boards/runningtimepagestwolane.cpp)
dravo_unity_group(dravo_boards boards/rankinglayouts.cpp boards/runningtimepagesgraphic.cpp)
dravo_unity_group(dravo_boards boards/showjumpinglayouts.cpp boards/speedlayouts.cpp)
dravo_unity_group(dravo_boards boards/swimminglanegraphics.cpp boards/swimminglayouts.cpp)
dravo_unity_group(dravo_boards boards/twotrackgraphiclayouts.cpp boards/twotracklayouts.cpp
  boards/twotracknamelayouts.cpp)
dravo_unity_group(dravo_links links/accepterrorrecovery.cpp links/clientlimit.cpp links/linelisten.cpp
  links/linkslogging.cpp links/modem.cpp links/modemsms.cpp links/netdocumentapplier.cpp links/netframescanner.cpp)
dravo_unity_group(dravo_links links/modemreplies.cpp links/netsendqueue.cpp links/partneraddresses.cpp
  links/partnerlists.cpp links/serialbuffer.cpp links/serialchannelcodes.cpp links/serialclientinputs.cpp
  links/serialeventquery.cpp)
dravo_unity_group(dravo_links links/modemreply.cpp links/serialdownloads.cpp links/serialeventrecords.cpp
  links/serialinputframer.cpp links/serialinputqueue.cpp links/serialjsonframes.cpp links/serialrequest.cpp
  links/serialrequestreaders.cpp)
dravo_unity_group(dravo_links links/serial.cpp links/serialcontrol.cpp links/serialfields.cpp
  links/serialmodemreplies.cpp links/serialrunningtimeports.cpp links/serialscheduler.cpp links/showjumpingfigures.cpp
  links/smsrecord.cpp)
dravo_unity_group(dravo_links links/serialevents.cpp links/serialpathfinder.cpp links/serialresultlines.cpp
  links/serialswimmingraces.cpp links/serialtimerecords.cpp links/socketthread.cpp links/veknet.cpp
  links/veknetpeers.cpp)
dravo_unity_group(dravo_links links/serialrecords.cpp links/serialuploads.cpp links/veknetthread.cpp)
dravo_unity_group(dravo_printouts printouts/eventlistprintouts.cpp printouts/groupsprintout.cpp printouts/logiccell.cpp
  printouts/paperfeed.cpp printouts/printer.cpp printouts/printermodelprintouts.cpp printouts/printoutguard.cpp
  printouts/printoutslogging.cpp)
dravo_unity_group(dravo_printouts printouts/globalconfigprintout.cpp printouts/lineconfigprintouts.cpp
  printouts/printereventlines.cpp printouts/printfformat.cpp printouts/programsections.cpp
  printouts/speedbasesprintout.cpp printouts/syncprintouts.cpp)
dravo_unity_group(dravo_printouts printouts/listprintout.cpp printouts/runresultblock.cpp)
dravo_unity_group(dravo_printouts printouts/racestatisticsprintout.cpp printouts/releaseversionprintout.cpp)
dravo_unity_group(dravo_printouts printouts/startinglistprintout.cpp printouts/timinglines.cpp)
dravo_unity_group(dravo_bluetooth bluetooth/btdeviceframe.cpp bluetooth/btdevicereply.cpp bluetooth/btdevices.cpp
  bluetooth/btdeviceslogging.cpp bluetooth/btdevicesreplies.cpp bluetooth/protobufframereader.cpp)
dravo_unity_group(dravo_devices devices/audiooutput.cpp devices/audiooutputthread.cpp devices/clima.cpp
  devices/deviceslogging.cpp devices/gps.cpp devices/sema.cpp devices/semadisplay.cpp devices/semaeventjob.cpp)
dravo_unity_group(dravo_devices devices/climaprobereadings.cpp devices/deviceparameterkeys.cpp
  devices/semastartlightdrive.cpp devices/systemhwnames.cpp devices/systemhwsound.cpp devices/systemstatus.cpp
  devices/tavixlinks.cpp devices/tonegenerator.cpp)
dravo_unity_group(dravo_devices devices/semamenu.cpp devices/semarunner.cpp devices/semastarting.cpp
  devices/systemhwlines.cpp devices/tavixdevice.cpp devices/touchlistener.cpp devices/wifipasswordstore.cpp)
dravo_unity_group(dravo_devices devices/semasequences.cpp devices/systemhw.cpp devices/tavixdevicereplies.cpp)
dravo_unity_group(dravo_devices devices/semastartcheck.cpp devices/tavixdevicerequests.cpp)
dravo_unity_group(dravo_reports reports/excel.cpp reports/exportrace.cpp reports/exportrow.cpp
  reports/lapstandingtables.cpp reports/laptimescache.cpp reports/pdflapstanding.cpp reports/pdfrankings.cpp
  reports/reportcell.cpp)
dravo_unity_group(dravo_reports reports/exporttexts.cpp reports/listimports.cpp reports/pdfreport.cpp
  reports/reportcolumn.cpp reports/reportrace.cpp reports/sheetexport.cpp reports/workbooklapstanding.cpp)
dravo_unity_group(dravo_reports reports/listexports.cpp reports/listheader.cpp reports/pdfresultcolumns.cpp
  reports/rankingsexport.cpp reports/reportprinter.cpp reports/workbookwriter.cpp)
dravo_unity_group(dravo_reports reports/pdfresultrow.cpp reports/sheetimport.cpp reports/workbookreader.cpp)
dravo_unity_group(dravo_programs programs/eventchange.cpp programs/impulserows.cpp programs/programlinks.cpp
  programs/programmakers.cpp programs/programparameterkeys.cpp programs/raceconfiguration.cpp
  programs/startlightpoll.cpp programs/unconfirmedentry.cpp)
dravo_unity_group(dravo_programs programs/dualtimer/basedualintake.cpp programs/dualtimer/dualtimerannul.cpp
  programs/dualtimer/dualtimerarrival.cpp programs/dualtimer/dualtimerbibentry.cpp
  programs/dualtimer/dualtimerintake.cpp programs/dualtimer/dualtimerlogging.cpp
  programs/dualtimer/dualtimerparameterkeys.cpp programs/dualtimer/dualtimerphases.cpp)
dravo_unity_group(dravo_programs programs/dualtimer/dualtimericons.cpp programs/dualtimer/dualtimersection.cpp
  programs/dualtimer/dualtimerthread.cpp programs/dualtimer/prgbasedual.cpp programs/dualtimer/prgdualtimerboards.cpp)
dravo_unity_group(dravo_programs programs/dualtimer/dualtimerlaps.cpp programs/dualtimer/dualtimerpresets.cpp
  programs/dualtimer/dualtimerraceresult.cpp programs/dualtimer/dualtimerstart.cpp
  programs/dualtimer/prgbasedualdefaults.cpp)
dravo_unity_group(dravo_programs programs/dualtimer/dualtimerremoval.cpp programs/dualtimer/prgbasedualboards.cpp
  programs/dualtimer/prgdualtimerlaptostop.cpp)
dravo_unity_group(dravo_programs programs/parallelslalom/parallelslalombibs.cpp
  programs/parallelslalom/parallelslalomcommands.cpp programs/parallelslalom/parallelslalomdragster.cpp
  programs/parallelslalom/parallelslalomintake.cpp programs/parallelslalom/parallelslalomlogging.cpp
  programs/parallelslalom/parallelslalomparameterkeys.cpp programs/parallelslalom/parallelslalomsection.cpp
  programs/parallelslalom/prgparallelslalomboards.cpp)
dravo_unity_group(dravo_programs programs/parallelslalom/parallelslalomintermediates.cpp
  programs/parallelslalom/parallelslalompresets.cpp programs/parallelslalom/parallelslalomrunningdisplay.cpp)
dravo_unity_group(dravo_programs programs/parallelslalom/parallelslalomloop.cpp
  programs/parallelslalom/prgparallelslalomrunningtime.cpp)
dravo_unity_group(dravo_programs programs/parallelslalom/parallelslalomphases.cpp
  programs/parallelslalom/prgparallelslalom.cpp)
dravo_unity_group(dravo_programs programs/parallelslalom/parallelslalomresults.cpp
  programs/parallelslalom/parallelslalomtake.cpp)
dravo_unity_group(dravo_programs programs/pconline/pconlinebibs.cpp programs/pconline/pconlinelogging.cpp
  programs/pconline/pconlineparameterkeys.cpp programs/pconline/pconlinepresets.cpp
  programs/pconline/pconlinesection.cpp programs/pconline/pconlinethread.cpp programs/pconline/prgpconlinemodels.cpp)
dravo_unity_group(dravo_programs programs/showjumping/prgshowjumping.cpp
  programs/showjumping/showjumpingconfiguration.cpp programs/showjumping/showjumpingparameterkeys.cpp)
dravo_unity_group(dravo_programs programs/showjumping/prgshowjumpingrun.cpp programs/showjumping/showjumpingtrials.cpp)
dravo_unity_group(dravo_programs programs/showjumping/showjumpingchangeover.cpp
  programs/showjumping/showjumpingloop.cpp programs/showjumping/showjumpingpenalties.cpp
  programs/showjumping/showjumpingrunning.cpp programs/showjumping/showjumpingstart.cpp)
dravo_unity_group(dravo_programs programs/showjumping/showjumpingentry.cpp
  programs/showjumping/showjumpingrunclear.cpp)
dravo_unity_group(dravo_programs programs/showjumping/showjumpingevents.cpp
  programs/showjumping/showjumpingoperator.cpp)
dravo_unity_group(dravo_programs programs/simplestopwatch/hippodromesequence.cpp
  programs/simplestopwatch/prgsimplestopwatchboards.cpp programs/simplestopwatch/prgsimplestopwatchmodels.cpp
  programs/simplestopwatch/prgsimplestopwatchrunningtime.cpp programs/simplestopwatch/prgsimplestopwatchtrials.cpp
  programs/simplestopwatch/simplestopwatchdevices.cpp programs/simplestopwatch/simplestopwatchlogging.cpp
  programs/simplestopwatch/simplestopwatchparameterkeys.cpp)
dravo_unity_group(dravo_programs programs/simplestopwatch/prgsimplestopwatch.cpp
  programs/simplestopwatch/simplestopwatchintake.cpp programs/simplestopwatch/simplestopwatchsection.cpp)
dravo_unity_group(dravo_programs programs/simplestopwatch/simplestopwatchannulment.cpp
  programs/simplestopwatch/simplestopwatchcountdown.cpp programs/simplestopwatch/simplestopwatchkeys.cpp
  programs/simplestopwatch/simplestopwatchlapline.cpp programs/simplestopwatch/simplestopwatchlapstop.cpp
  programs/simplestopwatch/simplestopwatchloop.cpp programs/simplestopwatch/simplestopwatchrebuild.cpp
  programs/simplestopwatch/simplestopwatchstopline.cpp)
dravo_unity_group(dravo_programs programs/simplestopwatch/simplestopwatchhippodrome.cpp
  programs/simplestopwatch/simplestopwatchprintouts.cpp)
dravo_unity_group(dravo_programs programs/singlestart/lapentry.cpp programs/singlestart/lapthread.cpp
  programs/singlestart/prgsinglestartboards.cpp programs/singlestart/prgsinglestartmodels.cpp
  programs/singlestart/singlestartlinks.cpp programs/singlestart/singlestartlogging.cpp
  programs/singlestart/singlestartparameterkeys.cpp programs/singlestart/singlestartsection.cpp)
dravo_unity_group(dravo_programs programs/singlestart/lapimpulse.cpp programs/singlestart/startlightkey.cpp)
dravo_unity_group(dravo_programs programs/singlestart/prgsinglestart.cpp programs/singlestart/substitutionbox.cpp)
dravo_unity_group(dravo_programs programs/singlestart/singlestarteventchange.cpp
  programs/singlestart/singlestartintake.cpp)
dravo_unity_group(dravo_programs programs/singlestart/startacceptance.cpp programs/singlestart/startthread.cpp)
dravo_unity_group(dravo_programs programs/singlestart/stopacceptance.cpp programs/singlestart/stopdisplay.cpp
  programs/singlestart/stopthread.cpp)
dravo_unity_group(dravo_programs programs/swimming/prgswimming.cpp programs/swimming/prgswimmingboards.cpp
  programs/swimming/prgswimmingdisplay.cpp programs/swimming/prgswimminglinks.cpp
  programs/swimming/prgswimmingmodels.cpp programs/swimming/prgswimmingrunvalues.cpp
  programs/swimming/swimmingintake.cpp programs/swimming/swimminglanedisplay.cpp)
dravo_unity_group(dravo_programs programs/swimming/prgswimmingbibs.cpp programs/swimming/prgswimmingconfig.cpp
  programs/swimming/prgswimmingmenus.cpp programs/swimming/swimminglogging.cpp)
dravo_unity_group(dravo_programs programs/swimming/swimmingconfigurations.cpp
  programs/swimming/swimmingrankingprintout.cpp programs/swimming/swimmingtrialedits.cpp)
dravo_unity_group(dravo_programs programs/swimming/swimmingimpulses.cpp programs/swimming/swimminglaneranking.cpp
  programs/swimming/swimmingoperator.cpp programs/swimming/swimmingparameterkeys.cpp
  programs/swimming/swimmingtrialchange.cpp)
dravo_unity_group(dravo_programs programs/swimming/swimminglanequeries.cpp programs/swimming/swimmingranking.cpp
  programs/swimming/swimmingthread.cpp)
dravo_unity_group(dravo_programs programs/swimming/swimminglanestatus.cpp programs/swimming/swimmingloop.cpp)
dravo_unity_group(dravo_programs programs/swimming/swimminglapedits.cpp programs/swimming/swimmingrundata.cpp)
dravo_unity_group(dravo_programs programs/swimming/swimmingprintouts.cpp programs/swimming/swimmingtouches.cpp)
dravo_unity_group(dravo_programs programs/traininglight/prgtraininglight.cpp
  programs/traininglight/traininglightdisplay.cpp programs/traininglight/traininglightedits.cpp
  programs/traininglight/traininglightlogging.cpp programs/traininglight/traininglightparameterkeys.cpp
  programs/traininglight/traininglightpresets.cpp programs/traininglight/traininglightsection.cpp
  programs/traininglight/traininglightthread.cpp)
dravo_unity_group(dravo_programs programs/traininglight/prgtrainingrows.cpp
  programs/traininglight/traininglightrowdisplay.cpp programs/traininglight/traininglightrowops.cpp)
dravo_unity_group(dravo_programs programs/vintagecarstraining/prgvintagecarstraining.cpp
  programs/vintagecarstraining/vintagecarsassignment.cpp programs/vintagecarstraining/vintagecarspassages.cpp
  programs/vintagecarstraining/vintagecarspresets.cpp
  programs/vintagecarstraining/vintagecarstrainingparameterkeys.cpp)
dravo_unity_group(dravo_programs programs/vintagecarstraining/vintagecarsrowdisplay.cpp
  programs/vintagecarstraining/vintagecarstrainingthread.cpp)
dravo_unity_group(dravo_shell shell/applicationassembly.cpp shell/applicationassemblyworkers.cpp
  shell/cyclicoutputsassembly.cpp shell/inputsourcesassembly.cpp shell/intakelinesassembly.cpp shell/programpages.cpp
  shell/qmltypes.cpp)
dravo_unity_group(dravo_shell shell/parameterkeysourcesassembly.cpp shell/raceassembly.cpp
  shell/runningtimeoutputsassembly.cpp)
dravo_unity_group(dravo_shell qmlitems/circleitem.cpp qmlitems/datevalidator.cpp qmlitems/radialbar.cpp
  qmlitems/timevalidator.cpp)
